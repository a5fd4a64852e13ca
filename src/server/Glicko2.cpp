#include "server/Glicko2.h"

#include <cmath>
#include <numbers>

namespace server {
namespace {

// Glicko-2's internal scale: (rating - 1500) / 173.7178.
constexpr double kScale = 173.7178;
constexpr double kConvergence = 0.000001;

double G(double phi) {
  return 1.0 / std::sqrt(1.0 + 3.0 * phi * phi / (std::numbers::pi * std::numbers::pi));
}

double Expected(double mu, double muJ, double phiJ) {
  return 1.0 / (1.0 + std::exp(-G(phiJ) * (mu - muJ)));
}

// The new volatility, by the Illinois variant of regula falsi.
double NewVolatility(double sigma, double phi, double v, double delta, double tau) {
  const double a = std::log(sigma * sigma);
  const auto f = [&](double x) {
    const double ex = std::exp(x);
    const double d = phi * phi + v + ex;
    return ex * (delta * delta - phi * phi - v - ex) / (2.0 * d * d) - (x - a) / (tau * tau);
  };
  double A = a;
  double B = 0;
  if (delta * delta > phi * phi + v) {
    B = std::log(delta * delta - phi * phi - v);
  } else {
    int k = 1;
    while (f(a - k * tau) < 0) {
      ++k;
    }
    B = a - k * tau;
  }
  double fA = f(A);
  double fB = f(B);
  while (std::abs(B - A) > kConvergence) {
    const double C = A + (A - B) * fA / (fB - fA);
    const double fC = f(C);
    if (fC * fB <= 0) {
      A = B;
      fA = fB;
    } else {
      fA /= 2;
    }
    B = C;
    fB = fC;
  }
  return std::exp(A / 2);
}

}  // namespace

Glicko2::Rating Glicko2::Update(const Rating& player, std::span<const Game> games, double tau) {
  const double mu = (player.rating - 1500) / kScale;
  const double phi = player.deviation / kScale;
  if (games.empty()) {
    const double grown = std::sqrt(phi * phi + player.volatility * player.volatility);
    return {player.rating, grown * kScale, player.volatility};
  }
  double invV = 0;
  double sum = 0;
  for (const Game& game : games) {
    const double muJ = (game.opponent.rating - 1500) / kScale;
    const double phiJ = game.opponent.deviation / kScale;
    const double e = Expected(mu, muJ, phiJ);
    const double g = G(phiJ);
    invV += g * g * e * (1 - e);
    sum += g * (game.score - e);
  }
  const double v = 1.0 / invV;
  const double delta = v * sum;
  const double sigma = NewVolatility(player.volatility, phi, v, delta, tau);
  const double phiStar = std::sqrt(phi * phi + sigma * sigma);
  const double newPhi = 1.0 / std::sqrt(1.0 / (phiStar * phiStar) + 1.0 / v);
  const double newMu = mu + newPhi * newPhi * sum;
  return {newMu * kScale + 1500, newPhi * kScale, sigma};
}

}  // namespace server
