// SPDX-License-Identifier: GPL-3.0-or-later

// The command table as the legend of the windows: its captions are the controls' own, each
// control has one row, and connecting the table gives exactly its controls an operation.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "common/main_controls.h"
#include "common/stroke_controls.h"

namespace polishsim {
namespace {

const Form &formOf(const Workspace &ws, CommandForm form) {
  return form == CommandForm::Main ? ws.main : ws.stroke;
}

class CommandTable : public ::testing::Test {
protected:
  RecordingUi ui;
  Workspace ws{ui, "."};
  CommandStates states;
};

TEST_F(CommandTable, CaptionsAreTheControlsOwnAndEachControlHasOneRow) {
  std::set<std::pair<CommandForm, int>> seen;
  for (const Command &command : commandTable()) {
    const ControlSpec &spec = formOf(ws, command.form).spec(command.control);
    SCOPED_TRACE(std::string(spec.name));
    EXPECT_FALSE(command.caption.empty());
    if (!spec.caption.empty()) {
      EXPECT_EQ(command.caption, spec.caption);
    }
    EXPECT_TRUE(seen.emplace(command.form, command.control).second) << "a second row";
    EXPECT_NE(command.run, nullptr);
  }
}

TEST_F(CommandTable, ConnectingGivesExactlyTheTablesControlsAnOperation) {
  connectCommands(ws, states);
  std::set<std::pair<CommandForm, int>> rows;
  for (const Command &command : commandTable()) {
    rows.emplace(command.form, command.control);
  }
  for (CommandForm form : {CommandForm::Main, CommandForm::Stroke}) {
    const Form &f = formOf(ws, form);
    for (int id = 0; id < static_cast<int>(f.count()); ++id) {
      SCOPED_TRACE(std::string(f.spec(id).name));
      EXPECT_EQ(f.hasHandler(id), rows.count({form, id}) == 1);
    }
  }
}

TEST_F(CommandTable, OneAreaConnectsOnlyItsRows) {
  connectCommands(ws, states, {CommandArea::Workbench});
  EXPECT_TRUE(ws.main.hasHandler(Form::idx(Main::Command1)));
  EXPECT_FALSE(ws.main.hasHandler(Form::idx(Main::Command8)));
  EXPECT_FALSE(ws.stroke.hasHandler(Form::idx(StrokeCtl::Command3)));
  ws.main.click(Main::Command2);
  EXPECT_NEAR(states.workbench.lensSample, 0.029394, 5e-7);
}

} // namespace
} // namespace polishsim
