#pragma once

// The configurable highlight state machine of a colorizer: its states and transitions. Only the
// record exists so far; a colorizer without a machine holds none.
struct HStateMachine {};
