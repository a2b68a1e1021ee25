// The page around the game: the one-line notices under the canvas, the loading screen's end at
// the first frame, addresses opened in a new tab, downloads, fullscreen, the start screen after quitting.
#pragma once

#include <string>

namespace zk::web {

// The value of the parameter `name` in the page's address ("?scene=HTML%205"), or empty.
std::string PageParameter(const std::string& name);
// Shows `line` in the page's notice line (and the browser's console).
void ShowPageNotice(const std::string& line);
// The first frame has been drawn: the loading screen goes, the time is noted for the page.
void MarkFirstFrame();
// Opens `url` in a new browser tab (the page's own window stays).
void OpenInBrowser(const std::string& url);
// The game has quit: the page shows its start screen again.
void ShowStartScreen();
// Offers the file at `path` of the game's files (a screenshot) to the player as a download.
void OfferDownload(const std::string& path, const std::string& type);
// The page goes fullscreen or leaves it; the browser allows it shortly after a click or key.
void RequestPageFullscreen(bool fullscreen);
// The page shows the game fullscreen now.
bool PageIsFullscreen();

}  // namespace zk::web
