/*
 * Walks a parsed XML tree once and rebuilds it in an Outline. Each frame on the stack pairs an
 * open outline node with the next child to look at; container elements are opened and pushed, then
 * closed when their children run out, while text elements are added as leaves. An element that
 * keeps() turns down is passed over with everything below it. A step that reports failure ends the
 * walk with false and leaves the outline partly built.
 */
#include "description/svd/dom_outline.hpp"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "description/text/trim.hpp"

namespace silkmap::parsers::svd {

namespace {

// A namespace prefix is dropped before the lookup, so `a:register` gets the tag of `register`.
Tag tag_of_element(pugi::xml_node node) {
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return tag_of(colon == nullptr ? name : colon + 1);
}

bool keep_derived_from(pugi::xml_node node, Node kept, Outline& out) {
  const pugi::xml_attribute derived = node.attribute("derivedFrom");
  return !derived || out.set_derived_from(kept, trim_xml_space(derived.value()), false);
}

}  // namespace

// Element by element in document order, with a stack rather than recursion: a document may
// nest as deep as it likes.
bool outline_of_tree(pugi::xml_node root, bool descriptions, Outline& out, bool facts) {
  struct Frame {
    pugi::xml_node next;  // the next child to look at
    Node node;
  };
  // The root is opened as Device whatever it is called; its real name is kept beside it through
  // set_root_name.
  const Node top = out.open(Tag::Device, kNoNode);
  if (top == kNoNode || !out.set_root_name(root.name(), false) ||
      !keep_derived_from(root, top, out)) {
    return false;
  }
  std::vector<Frame> frames;
  try {
    frames.push_back({root.first_child(), top});
    while (!frames.empty()) {
      Frame& frame = frames.back();
      const pugi::xml_node child = frame.next;
      if (!child) {
        out.close(frame.node);
        frames.pop_back();
        continue;
      }
      // Step on before anything else: the `continue`s below rely on it to make progress, and
      // push_back may move the frames and leave `frame` dangling.
      frame.next = child.next_sibling();
      if (child.type() != pugi::node_element) continue;
      const Tag tag = tag_of_element(child);
      if (!keeps(out.tag(frame.node), tag, descriptions, facts)) continue;
      if (holds_elements(tag)) {
        const Node node = out.open(tag, frame.node);
        if (node == kNoNode || !keep_derived_from(child, node, out)) return false;
        frames.push_back({child.first_child(), node});
        continue;
      }
      const Node node = out.add_text_element(tag);
      if (node == kNoNode) return false;
      const std::string_view text = trim_xml_space(child.child_value());
      // An element with nothing but white space stays in the outline, just without a text.
      if (!text.empty() && !out.keep_text(node, text)) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace silkmap::parsers::svd
