// The game service's notices shown one after another as short toasts.
#pragma once

#include <deque>
#include <string>

namespace zk::gles {

struct Toast {
  std::string text;
  std::string icon;  // picture under assets/, empty for none
  double shownAt = -1;  // seconds of real time when it came up; -1 while waiting
};

class ToastQueue {
 public:
  static constexpr double kShowSeconds = 3.0;  // how long each toast stays up
  static constexpr double kFadeOutSeconds = 0.6;  // the end of its time, fading away

  // How opaque a toast is `age` seconds after it came up: whole, then fading out, then gone.
  static float Opacity(double age);

  void Push(std::string text, std::string icon);
  // The toast on screen at `now` (seconds of real time), or none; older ones are dropped.
  const Toast* Current(double now);
  // The front toast has no place to show without covering what is being read: it waits, its
  // time not running, and comes up whole once it has one.
  void Hold() {
    if (!toasts_.empty()) toasts_.front().shownAt = -1;
  }
  std::size_t Count() const { return toasts_.size(); }

 private:
  std::deque<Toast> toasts_;
};

}  // namespace zk::gles
