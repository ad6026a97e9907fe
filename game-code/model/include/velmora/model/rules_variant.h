#pragma once

// The rules variant the named value "vlm1" selects (read with 0 as its default):
// the plus bonus for the super bomb, no match and combo labels, no chip bounce,
// fades for shrinks on the board, every construction plan researched.
bool IsVlm1();
