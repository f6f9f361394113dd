#pragma once

// Bound for what must happen sooner or later (a unit answering, a link
// settling, a page loading). It is a bound, not an expectation: QTRY_*
// returns as soon as the condition holds, so an idle machine never waits
// it out, and a loaded one (the suite beside other work, under the
// sanitizers) still gets there. A time the program itself must keep is
// asserted on its own, never through this bound.
constexpr int kEventuallyMs = 20000;
