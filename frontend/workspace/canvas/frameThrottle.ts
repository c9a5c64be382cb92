// Pointer moves arrive faster than the screen refreshes and each applied step re-quantifies
// every ROI. A move replaces any pending update, so at most one update runs per display frame
// and it uses the newest position.
export interface FrameThrottle<T> {
  push(value: T): void;
  /** Applies a pending update at once, so that a release commits the position it was made at. */
  flush(): void;
  cancel(): void;
}

export function frameThrottle<T>(
  apply: (value: T) => void,
  schedule: (callback: () => void) => number = requestAnimationFrame,
  unschedule: (handle: number) => void = cancelAnimationFrame,
): FrameThrottle<T> {
  let pending: { handle: number; value: T } | null = null;
  const run = () => {
    const { value } = pending!;
    pending = null;
    apply(value);
  };
  return {
    push(value) {
      if (pending) unschedule(pending.handle);
      pending = { handle: 0, value };
      pending.handle = schedule(run);
    },
    flush() {
      if (!pending) return;
      unschedule(pending.handle);
      run();
    },
    cancel() {
      if (pending) unschedule(pending.handle);
      pending = null;
    },
  };
}
