#pragma once

// The one door through which presets and controls set renderer adjustments (unit values), with the two
// scopes a style application needs: applying, which afterwards returns every adjustment the block did not
// touch (and that is not persistent) to its default, and capturing, which collects what a block would send
// (with the defaults the apply would restore) without reaching the renderer.
//
// Main thread only. The scopes are objects of their own and do not nest: a scope opened while another of
// the same kind is open is refused with a log line, and its block runs inside the open one.

#include <functional>
#include <map>
#include <string>
#include <vector>

class IAdjustmentTarget;

class AdjustmentGraphicsFactory {
public:
  using Block = std::function<void()>;
  using Values = std::map<std::string, float>;

  AdjustmentGraphicsFactory() = delete;

  // Where adjustments go: the given target, or (null) the shared painting view.
  static void setTarget(IAdjustmentTarget* target);
  static IAdjustmentTarget* target();

  // Records the name as touched inside an apply; inside a capture stores the value (single precision) and
  // stops; otherwise sends it to the target.
  static void setAdjustment(const std::string& name, double value);
  // Runs the block, then returns every adjustment it did not touch and that is not persistent to its
  // default (inside a capture: records those defaults instead).
  static void applyAdjustments(const Block& block);
  // What the block would send: its values and, for a block that applies, the defaults it would restore.
  static Values getCachedAdjustments(const Block& block);
  // The 21 adjustments a style never resets, in their fixed order.
  static std::vector<std::string> persistentAdjustments();

  static double getAdjustment(const std::string& name);
  // 0 for a name without a default.
  static double getAdjustmentDefault(const std::string& name);
  static void setAdjustmentDefaults();
  static Values defaultAdjustmentsDictionary();
};
