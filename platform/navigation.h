// Navigation agents: objects that walk to a destination over the scene's floors.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace zk {

namespace engine {
class PhysicsBridge;
}

class NavAgent : public Behaviour {
  ZK_COMPONENT(NavAgent)
 public:
  // Asks for a path to `destination`; PathPending() is true until it is ready. Asking again for
  // a point the current path already leads to (within its cell) leaves nothing pending.
  bool SetDestination(Vec3 destination);
  Vec3 Destination() const { return destination_; }
  // Stops walking (keeps the destination) / walks on.
  void Stop();
  void Resume();
  bool IsStopped() const { return stopped_; }
  bool PathPending() const;
  // World velocity in units per second: about `speed` while walking, about 0 once arrived.
  Vec3 Velocity() const;
  float RemainingDistance() const;
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  void Describe(Describer& d) override;

 protected:
  void OnEnabledChanged() override;

 private:
  friend class engine::PhysicsBridge;
  float speed_ = 3.5f;          // units per second
  float acceleration_ = 8.f;    // units per second squared
  float angularSpeed_ = 120.f;  // degrees per second
  float stoppingDistance_ = 0;  // units
  float radius_ = 0.5f;
  bool stopped_ = false;
  Vec3 destination_{0};
  bool hasDestination_ = false;
  bool destinationChanged_ = false;
  bool dirty_ = true;
  unsigned handle_ = ~0u;
};

}  // namespace zk
