// Lets a finger (or the mouse, as the first touch) drag a scroll bar: a touch that begins on the
// bar's object sets the value from where the finger is along its width, every frame until it
// lifts. The scroll bar's listeners hear each change.
#pragma once
#include "engine/ui/widgets.h"

namespace engine {

class ScrollbarDrag : public Component {
  public:
    Scrollbar* bar = nullptr;
    void Update() override;
    void OnDisable() override { dragging_ = false; }
    bool dragging() const { return dragging_; }

  private:
    bool dragging_ = false;
};

}  // namespace engine
