// The mark between the playfields that runs out towards the player who has taken more pieces
// from the shared sequence, growing from a diamond to ever larger chevrons.
#pragma once

// One step when more than 20 hundredths have passed since the last one; called every pass.
void StepLeaderIndicator();
