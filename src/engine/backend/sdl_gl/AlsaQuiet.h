#pragma once

namespace engine {

// ALSA's library writes its own lines to stderr whenever it fails to find a
// card ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'" and seven
// more), before SDL reports the failure that the game already states in one
// line. This sends them to the game's log at debug level instead. Call it
// before SDL opens audio; without ALSA on the machine it does nothing.
void QuietAlsa();

}  // namespace engine
