#pragma once

namespace rcx {

// Windows' own style pulses the default button of the active window for as
// long as it is shown: a fade between two looks that repaints the button, and
// the window behind it, some 30 times a second while nobody touches anything.
// From the first call on, for the whole application (message boxes and
// prompts included), every such pulse is stopped at its first frame, which is
// the default button's steady look; every other animation (a hover's fade
// among them) runs as ever. Calling it again changes nothing.
void stopButtonPulses();

} // namespace rcx
