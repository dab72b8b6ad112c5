// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/ui_services.h"
#include "common/workspace.h"

// A seeded random user: clicks, texts, switches, scroll bars, canvas clicks, keys and the stroke
// window, over every control of the inventory, with the state checked after every event.
namespace polishsim::reliability {

// Texts a user might leave in a box: empty, garbage, overflowing and odd numbers, long strings.
std::string randomBoxText(std::mt19937_64 &rng);

// A value that makes sense for the named box of the main window (or of the stroke window), so
// the operations get past their checks and run.
std::string sensibleText(std::mt19937_64 &rng, bool mainWindow, std::string_view name);

// The slow inputs made fast: polishing and average steps of at least 10 degrees, a drawn stroke
// of at most 40 points and a movement step of at least 3 grid pitches.
void clampSlowInputs(Workspace &ws);

// Answers the Yes/No question at random and records the rest, like RecordingUi.
class RandomAnswerUi : public RecordingUi {
public:
  explicit RandomAnswerUi(std::uint64_t seed) : m_rng(seed) {}
  bool askYesNo(std::string_view text) override {
    questions.emplace_back(text);
    return std::bernoulli_distribution(0.5)(m_rng);
  }
  // Keeps memory flat over long runs: only the count of boxes matters here.
  void message(std::string_view text) override {
    ++messageCount;
    if (messages.size() < 64) {
      messages.emplace_back(text);
    }
  }
  long long messageCount = 0;

private:
  std::mt19937_64 m_rng;
};

struct MonkeyOptions {
  std::uint64_t seed = 1;
  long events = 2000;
  // Stop early once this much wall time has passed (0: no budget).
  double budgetSeconds = 0.0;
  // Longest time one event may take before it counts as a hang.
  double eventBoundSeconds = 20.0;
  // Keep the work per event small: polishing and average steps of at least 10 degrees, a drawn
  // stroke of at most 40 points and a movement step of at least 3 grid pitches. Off, only the
  // hard limits of the operations themselves bound the work.
  bool clampSlow = true;
};

struct MonkeyReport {
  long events = 0;
  double seconds = 0.0;
  double slowestSeconds = 0.0;
  std::string slowestEvent;
  // Events after which the pass counter had grown, and after which the average had changed.
  long passes = 0;
  long averages = 0;
  long long messages = 0;
  long long questions = 0;
  // The first failure (a broken invariant or an event over the bound) with the events before it.
  std::string failure;
};

// Drives a Session over dataFolder with a RandomAnswerUi: opening, the random events, closing.
MonkeyReport runSessionMonkey(const MonkeyOptions &options,
                              const std::filesystem::path &dataFolder);

} // namespace polishsim::reliability
