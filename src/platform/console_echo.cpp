/*
 * Gives the console echo functions empty bodies, so calling them changes nothing.
 */
#include "platform/console_echo.h"

void SetEchoSink(std::function<void(std::string_view)>, bool) {}
void EchoKeyWait() {}
void EchoModeSwitch() {}
void EchoRowScrolledOff(const uint8_t*) {}
void EchoFlush() {}
