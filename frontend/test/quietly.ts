// Runs an action that makes React report a caught error, keeping that report out of the test output.
import { vi } from "vitest";

export function quietly<T>(action: () => T): T {
  const silenced = vi.spyOn(console, "error").mockImplementation(() => {});
  try {
    return action();
  } finally {
    silenced.mockRestore();
  }
}
