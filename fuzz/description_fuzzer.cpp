// libFuzzer target: any bytes as a structure description and as a structure file. It aborts (a
// finding) when a description is compiled with a message or refused without exactly one message of
// the form "FILE: ...", when the text it compiles to does not read as a structure file, or when a
// structure file that reads is described with a message or its description does not give back its
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "base/message_sink.h"
#include "model/description_reader.h"
#include "model/description_writer.h"
#include "model/structure.h"

namespace {

void Fail(const char* what, std::string_view detail = {}) {
  std::cerr << "description fuzzer: " << what << "\n" << detail << "\n";
  std::abort();
}

void FuzzDescription(std::string_view text) {
  korvane::CollectingMessageSink sink;
  const std::optional<korvane::CompiledDescription> compiled = korvane::CompileDescription(text, "d.kvs.toml", sink);
  if (!compiled) {
    if (sink.messages.size() != 1) Fail("a refused description without exactly one message");
    const korvane::Message& message = sink.messages[0];
    if (message.caption != korvane::kDescriptionCaption || message.text.rfind("d.kvs.toml: ", 0) != 0) {
      Fail("a message not of the form FILE: ...", message.text);
    }
    return;
  }
  if (!sink.messages.empty()) Fail("a compiled description with a message", sink.messages[0].text);
  korvane::StructureDescription structure;
  if (!korvane::ReadStructureText(compiled->structureText, structure, sink)) {
    Fail("a compiled description that does not read as a structure file", compiled->structureText);
  }
}

void FuzzStructureFile(std::string_view text) {
  korvane::CollectingMessageSink sink;
  korvane::StructureDescription structure;
  const bool readable = korvane::ReadStructureText(text, structure, sink);
  const std::size_t readerMessages = sink.messages.size();
  const std::optional<std::string> description = korvane::DescribeStructureText(text, "f.iv", sink);
  if (!description) {
    // Refused only as the reader refuses it, as text that is not UTF-8, or for no section at all.
    const std::string& why = sink.messages.back().text;
    if (readable && why.find("is not UTF-8 text") == std::string::npos &&
        why.find("holds at least one section") == std::string::npos) {
      Fail("a structure file that reads but is not described", sink.messages.back().text);
    }
    return;
  }
  if (!readable || sink.messages.size() != readerMessages) Fail("a description with a message");
  korvane::CollectingMessageSink back;
  const std::optional<korvane::CompiledDescription> compiled = korvane::CompileDescription(*description, "f", back);
  if (!compiled || compiled->structureText != text) Fail("a description that does not give back its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzDescription(text);
  FuzzStructureFile(text);
  return 0;
}
