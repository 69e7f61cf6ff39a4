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
// The oldest key event not yet taken: 0 none, 1 key down, 2 key up, 3 the page lost the keyboard,
// 4 the page was hidden, 5 text that came with no key press (key gets it, in pieces of whole
// characters when it is long).
// code and key get KeyboardEvent.code and .key as UTF-8, flags the modifiers (WebKeyFlag).
int duvo_web_next_event(char* code, int codeSize, char* key, int keySize, int* flags);
// A frame of RGBA pixels for the canvas: drawn at the next animation frame, or at once.
void duvo_web_present(const uint32_t* pixels, int width, int height, int atOnce);
int duvo_web_hidden();
// The keyboard holds the game (1) or the pause is over (0): the page says so.
void duvo_web_paused(int paused);
// The speaker: a square wave of hz from atMs on, or silence from atMs on.
void duvo_web_tone_on(double hz, double atMs);
void duvo_web_tone_off(double atMs);
// Opens the browser's lasting storage once at the start; without any, the files are kept in the
// page's memory and the page says so.
void duvo_web_storage_start();
// The stored file key, its first capacity bytes at most into buffer: its whole length up to
// capacity, or a WebStoredFile; for Unreadable, error gets a WebStorageFailure.
int duvo_web_storage_read(const char* key, char* buffer, int capacity, int* error);
// Stores the file key (and what it held under keepAs, unless that is empty) and waits until the
// browser has it: 0, or a WebStorageFailure.
int duvo_web_storage_replace(const char* key, const char* bytes, int length, const char* keepAs);
// The lock that the page's tabs share for key: a handle above 0 once held, 0 while another tab
// holds it after a moment, below 0 when it cannot be taken.
int duvo_web_lock(const char* key);
void duvo_web_unlock(int handle);
// The boss screen is shown (1) or the game is back (0): the page's title names the editor's file
// meanwhile, and the page's status line waits.
void duvo_web_boss_screen(int shown);
// A message for the page's status line, shown for a moment.
void duvo_web_notice(const char* text, int length);
// Console text for the page (the start banner, the farewell).
void duvo_web_echo(const char* text, int length);
// A network match's state for the page's status line and its title (duvo_link.js).
void duvo_web_match_status(const char* text, int length);
}

enum WebStoredFile : int {
  WebFileMissing = -1,
  WebFileUnreadable = -2,
  WebFileFolder = -3,
};

enum WebStorageFailure : int {
  WebStorageQuota = 1,   // the browser's quota for the page is used up
  WebStorageDenied = 2,  // the browser refuses the page its storage
  WebStorageOther = 3,   // any other refusal, or no answer in time
  WebKeptNameTaken = 4,  // the name to keep the old file under is another file's
  WebKeptNameFolder = 5,
};

enum WebKeyFlag : int {
  WebShift = 1,
  WebCtrl = 2,
  WebAlt = 4,
  WebAltGraph = 8,
  WebMeta = 16,
  WebRepeat = 32,
};
