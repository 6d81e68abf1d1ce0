// PDECK's help file: it reads without error and has a topic for every context the program and its
// dialogs ask for, and F1 with nothing open shows the topic for an empty panel.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "help/help_document.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {
namespace {

TEST(PdeckHelpFile, ReadsAndAnswersEveryContextTheProgramAsks) {
  std::ifstream in(std::string(ORVANE_BIN_DIR) + "/pdeck.hlp", std::ios::binary);
  ASSERT_TRUE(in) << "pdeck.hlp is not beside the program";
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  auto document = help::parse_help(base::Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  ASSERT_TRUE(document.has_value()) << document.error().describe();
  // The settings dialogs (2..5), programs (6, 15), Open (7), Visual Help by what is loaded (8..13).
  for (std::uint32_t context : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 15u}) {
    const help::Topic* topic = document->find(context);
    ASSERT_NE(topic, nullptr) << "no topic for context " << context;
    EXPECT_FALSE(topic->blocks.empty()) << "topic " << context << " has no text";
  }
}

TEST(PdeckHelpFile, VisualHelpWithNothingOpenShowsTheEmptyPanelTopic) {
  TempDir dir;
  dir.write("script.txt", "key F1\nwindows help.txt\nquit\n");
  const ToolRun r = run_command("cd '" + dir.path() + "' && ORVANE_WINDOWS_DIR='" + dir.path() + "' '" +
                                std::string(ORVANE_BIN_DIR) + "/pdeck' --headless --manual-clock --script script.txt 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string windows = dir.read("help.txt").value_or("");
  EXPECT_NE(windows.find("Orv_HelpTopic 110 \"Nothing Loaded Yet\""), std::string::npos) << windows;
}

}  // namespace
}  // namespace orv::testing
