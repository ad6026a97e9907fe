#pragma once

namespace quarn {

// Where a widget stands between closed and open. Only an open widget takes input
// (outside design mode); a closed one is neither updated nor drawn.
enum WidgetViewState : int { view_closed = 0, view_closing = 1, view_opening = 2, view_open = 3 };

// What a widget wants of the keyboard: nothing, its keys offered in turn without
// the focus, or the focus and the characters typed.
enum KeyboardInputType : int { keyboard_none = 0, keyboard_keys = 1, keyboard_focusable = 2 };

// Whether a widget wants the pointer.
enum MouseInputType : int { mouse_input_none = 0, mouse_input_pointer = 1 };

} // namespace quarn
