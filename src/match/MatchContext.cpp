/*
 * Defines the process's own context and the current pointer, which returns to it on null.
 */
#include "match/MatchContext.h"

MatchContext MatchContext::process_;
MatchContext* MatchContext::current_ = &MatchContext::process_;

MatchContext* MatchContext::MakeCurrent(MatchContext* context) {
  MatchContext* previous = current_;
  current_ = context ? context : &process_;
  return previous;
}
