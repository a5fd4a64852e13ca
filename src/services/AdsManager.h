#pragma once

// Adverts between matches. There is no advertising service on the desktop, so
// an interstitial is only noted in the log; it never shows once adverts were
// bought off.
class AdsManager {
 public:
  AdsManager() = delete;
  static void InterstitialAds();
};
