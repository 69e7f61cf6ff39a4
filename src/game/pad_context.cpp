/*
 * Looks up each player's bindings afresh on every call, turns them into strokes and hands them
 * over together with the screen's context.
 */
#include "game/pad_context.h"

#include "game/key_bindings.h"
#include "pc/host.h"

std::optional<PcKey> BindingStroke(const KeyCode& binding) {
  // A lone ExtendedKey has no scan code to complete it, so it yields no stroke, just like an empty
  // binding.
  if (binding.size() == 1 && static_cast<uint8_t>(binding[0]) != ExtendedKey)
    return PcKey{static_cast<uint8_t>(binding[0]), 0};
  if (binding.size() == 2 && static_cast<uint8_t>(binding[0]) == ExtendedKey)
    return PcKey{ExtendedKey, static_cast<uint8_t>(binding[1])};
  return std::nullopt;
}

void SetPadContext(PadContext context, int nameOf) {
  PadTargets targets;
  targets.Context = context;
  targets.NameOf = nameOf;
  for (int player = 1; player <= PlayerCount; ++player)
    for (int slot = 0; slot < SlotsPerPlayer; ++slot)
      targets.Players[static_cast<size_t>(player - 1)][static_cast<size_t>(slot)] = BindingStroke(
          KeyBindings[static_cast<size_t>(BindingSlot(player, static_cast<PlayerSlot>(slot)))]);
  SetPadTargets(targets);
}
