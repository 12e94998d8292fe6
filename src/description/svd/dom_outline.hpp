// The outline of a document that pugixml has parsed into its tree: the same elements, texts
// and derivedFrom values that the outline reader takes from the bytes, for the documents
// the reader declines.
#pragma once

#include <pugixml.hpp>

#include "description/svd/outline.hpp"

namespace silkmap::parsers::svd {

// The outline of the tree under `root`, into an empty outline that keeps every text itself;
// false when the memory is not there.
bool outline_of_tree(pugi::xml_node root, bool descriptions, Outline& out, bool facts = false);

}  // namespace silkmap::parsers::svd
