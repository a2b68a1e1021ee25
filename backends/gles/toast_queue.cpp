// Toasts: the front one is shown for its time, then the next one comes up.
#include "backends/gles/toast_queue.h"

namespace zk::gles {

void ToastQueue::Push(std::string text, std::string icon) { toasts_.push_back({std::move(text), std::move(icon), -1}); }

float ToastQueue::Opacity(double age) {
  if (age < 0 || age >= kShowSeconds) return 0.0f;
  if (age > kShowSeconds - kFadeOutSeconds) return static_cast<float>((kShowSeconds - age) / kFadeOutSeconds);
  return 1.0f;
}

const Toast* ToastQueue::Current(double now) {
  while (!toasts_.empty()) {
    Toast& front = toasts_.front();
    if (front.shownAt < 0) front.shownAt = now;
    if (now - front.shownAt < kShowSeconds) return &front;
    toasts_.pop_front();
  }
  return nullptr;
}

}  // namespace zk::gles
