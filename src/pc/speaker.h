/*
 * Declares the free functions that control the speaker's tone and bell.
 */
#pragma once

void ToneOn(int hz);
void ToneOff();
void Bell();
