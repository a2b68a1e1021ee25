// What the streamer shouts in his five angry clips ("Angery_<n> (1).mp4", n = index + 1) and
// the word in his bubble, which each line starts with. The show's subtitle shows the same lines.
#pragma once

#include <array>

namespace zarnik::assetgen {

struct CommentaryLine {
  const char* bubble;
  const char* line;
};

inline constexpr std::array<CommentaryLine, 5> kCommentaryLines = {{
    {"GRRR!", "Grrr! That blob came out of nowhere!"},
    {"NO NO NO", "No no no! I was one jump from a record!"},
    {"HOW?!", "How?! Who puts a hole in the floor?!"},
    {"WHAT?!", "What?! You walked right into it, chat!"},
    {"ARGH!", "Argh! I quit! ...Okay, one more."},
}};

}  // namespace zarnik::assetgen
