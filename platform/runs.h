// The runs of the rounds the player plays: the game records the input of every Score Mode or
// show round from its first frame, so that a score can travel with the run that made it and the
// player can watch a round again.
#pragma once

#include <optional>

#include "platform/score_entry.h"

namespace zk::Runs {

// The run of the round being played, up to this frame; none outside a round (a menu, a story
// room) and while a run is being watched.
std::optional<RunRecord> ThisRound();
// Keeps `run` beside the stored best score, replacing the one kept before (written whole, so a
// crash leaves the old one or the new one).
void KeepAsBest(const RunRecord& run);
// The run kept with the stored best score, if one is kept and readable.
std::optional<RunRecord> KeptBest();
// Files the round that just ended, with its score, among the player's last rounds.
void RoundEnded(int score);
// Opens the list of the last rounds kept (watch, delete, export), where the target has one.
void ShowReplays();

}  // namespace zk::Runs
