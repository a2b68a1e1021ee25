// The files a scene or template names: every picture and sound path, animation controller and
// (when asked) template it mentions must exist under assets/.
#pragma once

#include <filesystem>

namespace zk::test {

// Reads the JSON file and expects each named file to exist (one failure each); returns how
// many names it checked.
int ExpectNamedFilesExist(const std::filesystem::path& file, bool templatesToo = false);

}  // namespace zk::test
