// Application services: the log, the version, the data directory, files, screenshots, quitting.
#pragma once

#include <string>
#include <string_view>

namespace zk::App {

// Writes one line to the game's log.
void Log(std::string_view line);
// The game's version string (for example "1.4.0").
const std::string& Version();
// The directory where the game keeps its data, without a trailing separator.
const std::string& DataPath();
// True when a file of that path exists.
bool FileExists(std::string_view path);
// Asks for a PNG of the screen into `path`, written when the frame has been drawn.
void CaptureScreenshot(std::string_view path);
// Opens an address in the system's web browser.
void OpenURL(std::string_view url);
// Ends the game after this frame.
void Quit();
// A configured setting (server addresses, remote documents, form tokens); empty when unset.
std::string Setting(std::string_view name);

}  // namespace zk::App
