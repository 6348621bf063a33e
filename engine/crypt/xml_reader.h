#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small, strict reader for the XML of an agile encryption descriptor: elements, attributes and
// namespaces, nothing else. A document type, processing instructions after the declaration,
// comments, text content, CDATA and character references are refused: the descriptor has
// none, and refusing them keeps hostile input from steering the reader. No library: Debian
// has no XML library built for mingw-w64, and the descriptor needs so little.
namespace jet::crypt::xml {

struct Element {
    std::string namespaceUri;  // resolved from the element's prefix or the default namespace
    std::string localName;
    // The attributes without a prefix (the descriptor's only kind), values with the five
    // predefined entities undone. Namespace declarations are not among them.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;

    const std::string* attribute(std::string_view name) const;
    // The first child with this namespace and local name, or null.
    const Element* child(std::string_view namespaceUri, std::string_view localName) const;
};

// Parses a whole document (UTF-8, an optional byte-order mark and XML declaration, one root
// element, blanks around it). Throws jet::Error (the encryption information is damaged) with
// the byte offset of the first fault. Nesting deeper than kMaxDepth is a fault.
Element parseDocument(std::string_view text);

inline constexpr std::size_t kMaxDepth = 16;

}  // namespace jet::crypt::xml
