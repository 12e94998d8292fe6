/*
 * Answers every request for the process's cell sequences with a null pointer.
 */
#include "terminfo.hpp"

namespace hexlore {

const CellSequences* process_cell_sequences() { return nullptr; }

}  // namespace hexlore
