import { expect, it, vi } from "vitest";
import { latestOnly } from "./latestOnly";

/** A run that finishes when told, so the test decides the order of events. */
function controlledRuns() {
  const finishers: (() => void)[] = [];
  const run = vi.fn(
    (value: number) => new Promise<number>((resolve) => finishers.push(() => resolve(value * 10))),
  );
  const finishNext = async () => {
    finishers.shift()!();
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { run, finishNext };
}

it("runs one value at a time and then only the newest of those pushed meanwhile", async () => {
  const { run, finishNext } = controlledRuns();
  const done = vi.fn();
  const renderer = latestOnly(run, done);
  renderer.push(1);
  renderer.push(2);
  renderer.push(3);
  expect(run.mock.calls).toEqual([[1]]);
  await finishNext();
  expect(done.mock.calls).toEqual([[1, 10]]);
  expect(run.mock.calls).toEqual([[1], [3]]);
  await finishNext();
  expect(done.mock.calls).toEqual([
    [1, 10],
    [3, 30],
  ]);
  renderer.push(4);
  expect(run.mock.calls.at(-1)).toEqual([4]);
});

it("after cancelling, no result is delivered and nothing waiting runs", async () => {
  const { run, finishNext } = controlledRuns();
  const done = vi.fn();
  const dropped = vi.fn();
  const renderer = latestOnly(run, done, dropped);
  renderer.push(1);
  renderer.push(2);
  renderer.cancel();
  await finishNext();
  expect(done).not.toHaveBeenCalled();
  expect(run).toHaveBeenCalledTimes(1);
  // The result that came anyway is handed back, to be closed.
  expect(dropped.mock.calls).toEqual([[10]]);
});
