// Fuzzes the profile parser: whatever the text, parsing, every query and every rewrite must stay
// within bounds, and a rewritten document must read back what was written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/kernel/profile_document.h"

namespace {

using orv::kernel::profile::Document;

void check(bool condition) {
  if (!condition) std::abort();
}

// Every section, key and value of a document, as text, for comparing two documents.
std::string dump(const Document& doc) {
  std::string out;
  for (const auto section : doc.section_names()) {
    out += "[" + std::string(section) + "]\n";
    for (const auto key : doc.key_names(section)) {
      const auto value = doc.value(section, key);
      check(value.has_value());
      out += std::string(key) + "=" + std::string(*value) + "\n";
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Document doc = Document::parse(text);
  const std::string before = dump(doc);
  check(dump(Document::parse(doc.serialize())) == before);

  // Rewrite through names the file itself has, and through new ones.
  const auto sections = doc.section_names();
  const std::string section = sections.empty() ? "fuzz" : std::string(sections.back());
  const auto keys = doc.key_names(section);
  const std::string key = keys.empty() ? "key" : std::string(keys.front());
  doc.set(section, key, "written value");
  doc.set("New Section", "new key", "");
  const Document reread = Document::parse(doc.serialize());
  check(reread.value(section, key) == std::string_view("written value"));
  check(reread.value("new section", "NEW KEY") == std::string_view(""));

  doc.remove_key(section, key);
  check(!Document::parse(doc.serialize()).value(section, key).has_value());
  doc.remove_section(section);
  check(Document::parse(doc.serialize()).key_names(section).empty());
  return 0;
}
