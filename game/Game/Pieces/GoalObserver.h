#pragma once
// What hears of the level's goals (the totem, a layer above them): a goal tells the observer in
// force at its start (AddGoal), when destroyed (RemoveGoal), when a catch is scheduled
// (PlaySoundEffect), once the catch's instant is reached (ActivateGoal) and when it has gone a bar
// without a catch (DeactivateGoal). An observer takes over with Observe() and stops with
// StopObserving(); its destruction stops it too, so no goal reaches one that is gone.

class Goal;

class GoalObserver {
public:
    GoalObserver(const GoalObserver&) = delete;
    GoalObserver& operator=(const GoalObserver&) = delete;

    // The observer in force, or null.
    static GoalObserver* Current() { return _current; }

    virtual void AddGoal(Goal& goal) = 0;
    virtual void RemoveGoal(Goal& goal) = 0;
    virtual void ActivateGoal(Goal& goal, double activateClock) = 0;
    virtual void DeactivateGoal(Goal& goal) = 0;
    virtual void PlaySoundEffect(double clock) = 0;

protected:
    GoalObserver() = default;
    ~GoalObserver() { StopObserving(); }

    void Observe() { _current = this; }
    void StopObserving() {
        if (_current == this) _current = nullptr;
    }

private:
    static inline GoalObserver* _current = nullptr;
};
