// What the page's side (duvo_library.js) gives the host. Times are the page's
// performance.now() in milliseconds.
#pragma once

#include <cstdint>

extern "C" {
// Listens to the page's keys, focus and visibility.
void duvo_web_start();
// Gives the browser its turn for up to ms milliseconds; a key event ends the wait at once. A hidden
// page waits longer.
void duvo_web_wait(int ms);
// The oldest key event not yet taken: 0 none, 1 key down, 2 key up, 3 the page lost the keyboard.
// code and key get KeyboardEvent.code and .key as UTF-8, flags the modifiers (WebKeyFlag).
int duvo_web_next_event(char* code, int codeSize, char* key, int keySize, int* flags);
// A frame of RGBA pixels for the canvas: drawn at the next animation frame, or at once.
void duvo_web_present(const uint32_t* pixels, int width, int height, int atOnce);
int duvo_web_hidden();
// The speaker: a square wave of hz from atMs on, or silence from atMs on.
void duvo_web_tone_on(double hz, double atMs);
void duvo_web_tone_off(double atMs);
// Copies the files to the browser's lasting storage and waits until they are there.
void duvo_web_sync_files();
// Console text for the page (the start banner, the farewell).
void duvo_web_echo(const char* text, int length);
}

enum WebKeyFlag : int {
  WebShift = 1,
  WebCtrl = 2,
  WebAlt = 4,
  WebAltGraph = 8,
  WebMeta = 16,
  WebRepeat = 32,
};
