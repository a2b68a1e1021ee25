// Interface widgets: placement on screen, text, slider, switch, text field, button, pictures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/script.h"

namespace zk {

// Where a widget sits on screen, anchored to its parent's rectangle (the window at the root).
// Offsets and sizes are in reference pixels of a 1280×720 screen; the window scales them.
class UIRect : public Component {
  ZK_COMPONENT(UIRect)
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // fraction of the parent rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset{0, 0};           // reference pixels from the anchor point
  Vec2 size{100, 30};          // reference pixels, added to the anchors' span
  int order = 0;               // drawing order among siblings
  // The width in reference pixels its contents take (0: no need). Where the widget comes out
  // narrower than that (a phone held upright), its contents are drawn smaller to fit it.
  float fitWidth = 0;
  // A panel with a one-column layout of its contents, this many reference pixels wide and
  // high (0: none). Where that shows them larger than the wide layout squeezed to `fitWidth`
  // (a phone held upright), the panel is laid out narrow: its contents at the scale that fits
  // the column to it, each in its narrow place. Without `fitWidth`, a panel laid out narrow
  // draws its contents, made for this size, to fill its narrow place.
  Vec2 narrowFit{0, 0};
  // The widget's place where its parent is laid out narrow (a panel's column; at the root, a
  // screen taller than wide): offset and size in reference pixels, used when the size is set.
  Vec2 narrowOffset{0, 0};
  Vec2 narrowSize{0, 0};
  void Describe(Describer& d) override;
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Behaviour {
  ZK_COMPONENT(Text)
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 24;  // reference pixels
  std::string alignment = "left";  // "top-left", "top", ..., "center", ..., "bottom-right"
  TextAlign Align() const;
  bool bold = false;
  void Describe(Describer& d) override;
};

class Image : public Behaviour {
  ZK_COMPONENT(Image)
 public:
  Color color{1, 1, 1, 1};
  TextureRef sprite;
  void Describe(Describer& d) override;
};

class RawImage : public Behaviour {
  ZK_COMPONENT(RawImage)
 public:
  Color color{1, 1, 1, 1};
  TextureRef texture;
  void Describe(Describer& d) override;
};

class Slider : public Behaviour {
  ZK_COMPONENT(Slider)
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  Color fillColor{0.8f, 0.1f, 0.1f, 1};
  Color backColor{0.1f, 0.1f, 0.1f, 0.7f};
  void Describe(Describer& d) override;
};

// An on/off switch. Clicking it flips `isOn` and calls its bound operations.
class Toggle : public Behaviour {
  ZK_COMPONENT(Toggle)
 public:
  bool isOn = false;
  std::vector<OpBinding> onValueChanged;
  void Click();
  void Describe(Describer& d) override;
};

class InputField : public Behaviour {
  ZK_COMPONENT(InputField)
 public:
  std::string text;
  std::string placeholder;
  bool password = false;  // shown as one star per character
  int characterLimit = 0; // 0 = no limit
  bool focused = false;
  std::vector<OpBinding> onEndEdit;
  // Typing while focused: `typed` is appended (within the limit), `erase` deletes the last
  // character first, `submit` ends the edit (focus lost, onEndEdit called).
  void Type(std::string_view typed, bool erase, bool submit);
  void Describe(Describer& d) override;
};

class Button : public Behaviour {
  ZK_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<OpBinding> onClick;
  // Calls the bound operations, as a mouse click does.
  void Click();
  void Describe(Describer& d) override;
};

}  // namespace zk
