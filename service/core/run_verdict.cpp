// The verdicts' codes and sentences, in one table.
#include "service/core/run_verdict.h"

#include "service/core/run_verifier.h"

namespace zk::service {

namespace {
// Turns a verdict into its short code and the player's sentence, both looked up in one table, and
// joins the sentence with a check's detail for the answer. The detail is first made whole UTF-8,
// as it may hold cut or foreign bytes. The functions work on constant data and their arguments, so
// calls share no changing state.
struct VerdictText {
  RunVerdict verdict;
  std::string_view code, reason;
};

constexpr VerdictText kVerdicts[] = {
    {RunVerdict::kVerified, "verified", "the service replayed the run and it reached this score"},
    {RunVerdict::kNoRun, "no-run", "the score came without its run, so it could not be replayed"},
    {RunVerdict::kScoreDiffers, "score-differs", "the replay of the run ended with another score"},
    {RunVerdict::kSceneDiffers, "scene-differs", "the replay of the run posted its score in another scene or table"},
    {RunVerdict::kUnknownVersion, "unknown-version", "the run was made by a version of the game the service does not know"},
    {RunVerdict::kRunTooLong, "run-too-long", "the run is longer than the service replays"},
    {RunVerdict::kBudgetSpent, "budget-spent", "the replay used up its time before the run ended"},
    {RunVerdict::kMalformedRun, "malformed-run", "the run is not an input script the game can read"},
    {RunVerdict::kUnknownScene, "unknown-scene", "the run names a scene the game does not have"},
    {RunVerdict::kQueueFull, "queue-full", "the service has too many runs waiting; the score was kept unverified"},
};

const VerdictText& Find(RunVerdict verdict) {
  for (const VerdictText& v : kVerdicts)
    if (v.verdict == verdict) return v;
  // A value without a row falls back to the malformed-run texts. The index holds only while the
  // rows stand in the enum's order: kMalformedRun is 7 and its row is the eighth.
  return kVerdicts[static_cast<int>(RunVerdict::kMalformedRun)];
}
}  // namespace

std::string_view VerdictCode(RunVerdict verdict) { return Find(verdict).code; }
std::string_view VerdictReason(RunVerdict verdict) { return Find(verdict).reason; }

namespace {
// The text with every byte that does not belong to a whole UTF-8 character (a detail cut short
// within one, or quoting a run's bytes) as '?': the reason is always valid text.
std::string WholeCharacters(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many bytes follow: 0xC3 >> 5 is 6, so one. The 9 marks a
    // byte that cannot start a character, and fails the test below.
    const std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    bool whole = extra < 4 && i + extra < s.size();
    for (std::size_t k = 1; whole && k <= extra; ++k) whole = (static_cast<unsigned char>(s[i + k]) >> 6) == 2;
    if (!whole) {
      out += '?';
      // Only one byte is passed over, so 0xC3 followed by 'A' gives "?A" and the 'A' is kept.
      ++i;
      continue;
    }
    out.append(s.substr(i, extra + 1));
    i += extra + 1;
  }
  return out;
}
}  // namespace

std::string ReasonOf(const RunCheck& check) {
  std::string reason(VerdictReason(check.verdict));
  if (!check.detail.empty()) reason += " (" + WholeCharacters(check.detail) + ")";
  return reason;
}

}  // namespace zk::service
