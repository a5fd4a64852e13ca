#pragma once

// The way from an advert to the shop; the menu offers one while it lives.
class ShopEntrance {
 public:
  virtual ~ShopEntrance() = default;
  virtual bool HasShop() const = 0;
  // Shows the shop, its lists brought up to date.
  virtual void OpenShop() = 0;
};
