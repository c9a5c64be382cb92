// Display-window changes arrive with every keystroke or slider step, and each redraws a whole
// raw scan in the file worker. One redraw runs at a time; changes made meanwhile wait, and only
// the newest of them is drawn next, so the picture follows the control without a queue.

export interface LatestOnly<T> {
  push(value: T): void;
  /** Drops a waiting value and every result still to come. */
  cancel(): void;
}

/** `dropped` takes each result that comes after `cancel` (a bitmap to close). */
export function latestOnly<T, R>(
  run: (value: T) => Promise<R>,
  done: (value: T, result: R) => void,
  dropped: (result: R) => void = () => {},
): LatestOnly<T> {
  let running = false;
  let waiting: { value: T } | null = null;
  let cancelled = false;
  const start = async (value: T) => {
    running = true;
    try {
      const result = await run(value);
      if (cancelled) dropped(result);
      else done(value, result);
    } catch (error) {
      console.error("The display could not be redrawn:", error);
    } finally {
      running = false;
      const next = waiting;
      waiting = null;
      if (next && !cancelled) void start(next.value);
    }
  };
  return {
    push(value) {
      if (cancelled) return;
      if (running) waiting = { value };
      else void start(value);
    },
    cancel() {
      cancelled = true;
      waiting = null;
    },
  };
}
