/*
 * Every question is answered at once with an IoError that carries ENOTTY.
 */
#include "prompt.hpp"

#include <cerrno>

namespace hexlore {

PromptAnswer ask(const Question&) { return PromptFailure{PromptFailureKind::IoError, ENOTTY}; }

std::string failure_name(const PromptFailure&) { return "IoError(not available yet)"; }

}  // namespace hexlore
