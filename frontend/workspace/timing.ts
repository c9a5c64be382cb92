// Durations of the workspace's heavy steps as user-timing measures ("quorvel:install",
// "quorvel:gray", "quorvel:quantify"), for the profiler and the benchmarks, which observe them
// as they happen.
// Each measure is cleared at once so that a long drag does not fill the timeline.

function record(name: string, start: number): void {
  const full = `quorvel:${name}`;
  performance.measure(full, { start, end: performance.now() });
  performance.clearMeasures(full);
}

export function timed<T>(name: string, work: () => T): T {
  const start = performance.now();
  try {
    return work();
  } finally {
    record(name, start);
  }
}

export async function timedAsync<T>(name: string, work: () => Promise<T>): Promise<T> {
  const start = performance.now();
  try {
    return await work();
  } finally {
    record(name, start);
  }
}
