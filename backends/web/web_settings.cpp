/*
 * Keeps named texts in the browser's localStorage, through small script functions that turn each
 * exception into a result code. Settings documents and single page texts go straight to the
 * storage, and a failure there is reported to the caller. Runs opened through WebRunDocuments have
 * a second place, a list in memory shared by every document of one store: Save moves a run there
 * when the storage does not take it, and Load looks there first. Two flags, shared by the whole
 * program, limit the page notices to one for settings and one for replays.
 */
#include "backends/web/web_settings.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "backends/web/web_page.h"

namespace zk::web {
namespace {

// 0 stored, 1 none stored, 2 the storage cannot be used. The text comes back in *out (malloc'd).
EM_JS(int, zk_storage_load, (const char* key, char** out), {
  let text;
  try {
    // Reading window.localStorage can itself throw when the browser blocks storage, so even this
    // test has to stay inside the try.
    if (!window.localStorage) return 2;
    text = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
    return 2;
  }
  if (text === null) return 1;
  const size = lengthBytesUTF8(text) + 1;
  const buffer = _malloc(size);
  stringToUTF8(text, buffer, size);
  HEAPU32[out >> 2] = buffer;
  return 0;
});

// 0 written, 1 the storage is full, 2 the storage cannot be used.
EM_JS(int, zk_storage_save, (const char* key, const char* document), {
  try {
    if (!window.localStorage) return 2;
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(document));
    return 0;
  } catch (e) {
    return e && (e.name === 'QuotaExceededError' || e.code === 22) ? 1 : 2;
  }
});

// 1 means success here and in zk_storage_move, while load and save answer 0 for it. Removing a key
// that is not there also counts as success.
EM_JS(int, zk_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, zk_storage_move, (const char* from, const char* to), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(from));
    if (text === null) return 0;
    // The copy is written before the original is removed: if setItem throws for lack of room, the
    // text is still under its old key and the answer is 0.
    window.localStorage.setItem(UTF8ToString(to), text);
    window.localStorage.removeItem(UTF8ToString(from));
    return 1;
  } catch (e) {
    return 0;
  }
});

constexpr const char* kUnavailable = "the browser's storage is not available";
constexpr const char* kFull = "the browser's storage is full";

}  // namespace

std::optional<std::string> ReadPageStorage(const std::string& key) {
  char* text = nullptr;
  // Both 1 and 2 end here with `text` still null, so there is nothing to free. A stored empty text
  // answers 0 and comes back as an empty string, not as none.
  if (zk_storage_load(key.c_str(), &text) != 0) return std::nullopt;
  std::string kept(text ? text : "");
  std::free(text);
  return kept;
}

bool WritePageStorage(const std::string& key, const std::string& text) {
  if (text.empty()) return zk_storage_remove(key.c_str()) == 1;
  return zk_storage_save(key.c_str(), text.c_str()) == 0;
}

namespace {
// The page says once, for all the documents it keeps (settings, options, controls), that its
// storage does not keep them.
bool storageLineShown = false;
}  // namespace

std::optional<std::string> WebSettingsBackend::Load(std::string& error) {
  char* text = nullptr;
  const int result = zk_storage_load(key_.c_str(), &text);
  if (result == 1) return std::nullopt;
  if (result == 2) {
    error = kUnavailable;
    if (!storageLineShown) {
      storageLineShown = true;
      ShowPageNotice("Settings are kept for this visit only: the browser's storage is not available.");
    }
    return std::nullopt;
  }
  std::string document(text ? text : "");
  std::free(text);
  return document;
}

bool WebSettingsBackend::Save(const std::string& document, std::string& error) {
  const int result = zk_storage_save(key_.c_str(), document.c_str());
  if (result == 0) return true;
  error = result == 1 ? kFull : kUnavailable;
  if (!storageLineShown) {
    storageLineShown = true;
    ShowPageNotice(std::string("Settings are kept for this visit only: ") + error + ".");
  }
  return false;
}

// Answers the new key, or an empty string when nothing was stored or the move failed. An earlier
// ".damaged" copy is overwritten.
std::string WebSettingsBackend::KeepAside() {
  const std::string aside = key_ + ".damaged";
  return zk_storage_move(key_.c_str(), aside.c_str()) ? aside : std::string();
}

namespace {

bool replaysLineShown = false;

// One kept run: in the page's storage while it takes it, else in `visitOnly` for this visit.
class WebRunDocument : public zk::engine::SettingsBackend {
 public:
  // `visitOnly` is held by reference, so the store that opened this document must outlive it.
  WebRunDocument(std::string name, std::vector<std::pair<std::string, std::string>>& visitOnly)
      : name_(std::move(name)), key_("zarnik.replays/" + name_), visitOnly_(visitOnly) {}

  std::optional<std::string> Load(std::string& error) override {
    for (const auto& [name, text] : visitOnly_)
      if (name == name_) return text;
    char* text = nullptr;
    const int result = zk_storage_load(key_.c_str(), &text);
    if (result == 1) return std::nullopt;
    if (result == 2) {
      error = kUnavailable;
      return std::nullopt;
    }
    std::string document(text ? text : "");
    std::free(text);
    return document;
  }

  bool Save(const std::string& document, std::string& error) override {
    // The older visit copy goes first; left in place, it would hide a newly stored run from Load.
    std::erase_if(visitOnly_, [this](const auto& kept) { return kept.first == name_; });
    if (document.empty()) {
      zk_storage_remove(key_.c_str());
      return true;
    }
    std::string why;
    // Counted in bytes: 700000 is over the limit of 614400 and is reported as 683 KB, at most 600
    // KB.
    if (document.size() > WebRunDocuments::kLongestRun) {
      why = "the round is too long for the browser's storage (" + std::to_string(document.size() / 1024) +
            " KB, at most " + std::to_string(WebRunDocuments::kLongestRun / 1024) + " KB)";
    } else {
      const int result = zk_storage_save(key_.c_str(), document.c_str());
      if (result == 0) return true;
      why = result == 1 ? std::string(kFull) + " (delete some replays to make room)" : kUnavailable;
    }
    // Kept for the visit: the Replays list still offers it until the page closes.
    visitOnly_.emplace_back(name_, document);
    // A refused save leaves the key's previous text in the storage, where the next visit would
    // load it as this run.
    zk_storage_remove(key_.c_str());
    if (!replaysLineShown) {
      replaysLineShown = true;
      ShowPageNotice("Replays are kept for this visit only: " + why + ".");
    }
    (void)error;  // kept all the same, for the visit
    return true;
  }

  std::string KeepAside() override {
    const std::string aside = key_ + ".damaged";
    return zk_storage_move(key_.c_str(), aside.c_str()) ? aside : std::string();
  }

 private:
  std::string name_, key_;
  std::vector<std::pair<std::string, std::string>>& visitOnly_;
};

}  // namespace

std::shared_ptr<zk::engine::SettingsBackend> WebRunDocuments::Open(const std::string& name) {
  return std::make_shared<WebRunDocument>(name, visitOnly_);
}

}  // namespace zk::web
