/*
 * Feeds command blocks to parse_commands and compares what comes back: a list of names and
 * arguments for well-formed blocks, no value for malformed ones.
 */
#include "dde/progman_commands.h"

#include <gtest/gtest.h>

namespace {

using orv::dde::parse_commands;

TEST(ProgmanCommands, ArgumentsKeepWhatTheyHold) {
  struct Case {
    const char* block;
    std::vector<std::vector<std::string>> expected;  // per command: its name, then its arguments
  };
  // Brackets and balanced parentheses inside an unquoted argument belong to it, and blanks around
  // it are trimmed. A comma separates arguments unless it is quoted, so ",," gives an empty one.
  // An empty block is valid and yields no commands.
  const Case cases[] = {
      {"[CreateGroup(Orvane)]", {{"CreateGroup", "Orvane"}}},
      {" [CreateGroup( Orvane Suite )]\r\n [ShowGroup(Orvane,1)] ", {{"CreateGroup", "Orvane Suite"}, {"ShowGroup", "Orvane", "1"}}},
      {"[AddItem(C:\\ORVANE\\PDECK.EXE,Play Deck)]", {{"AddItem", "C:\\ORVANE\\PDECK.EXE", "Play Deck"}}},
      {"[AddItem(x.exe,Tools (old) [v2])]", {{"AddItem", "x.exe", "Tools (old) [v2]"}}},
      {"[AddItem(x.exe,Say \"hi\")]", {{"AddItem", "x.exe", "Say \"hi\""}}},
      {"[AddItem(x.exe,\"Name, with comma\",,2)]", {{"AddItem", "x.exe", "Name, with comma", "", "2"}}},
      {"[AddItem(x.exe,\"a \"\"quoted\"\" word\")]", {{"AddItem", "x.exe", "a \"quoted\" word"}}},
      {"[AddItem(x.exe,Caf\xE9 (mine))]", {{"AddItem", "x.exe", "Caf\xE9 (mine)"}}},
      {"[ExitProgman]", {{"ExitProgman"}}},
      {"", {}},
  };
  for (const auto& row : cases) {
    const auto commands = parse_commands(row.block);
    ASSERT_TRUE(commands.has_value()) << row.block;
    std::vector<std::vector<std::string>> got;
    for (const auto& command : *commands) {
      // Name and arguments go into one row, so a single comparison covers their count, order and
      // text.
      got.push_back({command.name});
      got.back().insert(got.back().end(), command.args.begin(), command.args.end());
    }
    EXPECT_EQ(got, row.expected) << row.block;
  }
}

TEST(ProgmanCommands, MalformedBlocksAreRefused) {
  // Each block breaks one rule: an opening or closing mark is missing, the name is absent, a quote
  // stays open, or text follows where the command should end.
  for (const char* block : {"CreateGroup(x)", "[CreateGroup(x)", "[CreateGroup(x]", "[(x)]", "[CreateGroup(\"x)]",
                            "[CreateGroup(x)] junk", "[CreateGroup(x) y]"}) {
    EXPECT_FALSE(parse_commands(block).has_value()) << block;
  }
}

}  // namespace
