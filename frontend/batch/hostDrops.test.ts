// @vitest-environment jsdom
import { afterEach, describe, expect, test, vi } from "vitest";
import { HOST_DROP_EVENT } from "../services/windowFileDrop";
import { takeHostDrops } from "./hostDrops";

const drop = (files: unknown) => new CustomEvent(HOST_DROP_EVENT, { detail: { files } });

describe("host drops while the batch panel is open", () => {
  const target = window;
  let stop = () => {};
  afterEach(() => stop());

  test("every named file is added, and the window's own handler never sees the drop", async () => {
    const windowHandler = vi.fn();
    target.addEventListener(HOST_DROP_EVENT, windowHandler);
    const added = vi.fn();
    stop = takeHostDrops(target, added);
    target.dispatchEvent(
      drop([
        { name: "a.png", url: "data:image/png;base64,iVBORw0K" },
        { name: "b.jpg", url: "data:image/jpeg;base64,/9j/" },
      ]),
    );
    await vi.waitFor(() => expect(added).toHaveBeenCalledOnce());
    const files = added.mock.calls[0]![0] as File[];
    expect(files.map((file) => [file.name, file.type, file.size])).toEqual([
      ["a.png", "image/png", 6],
      ["b.jpg", "image/jpeg", 3],
    ]);
    expect(windowHandler).not.toHaveBeenCalled();
  });

  test("a drop naming no file is left to the window; after closing, drops go to the window again", () => {
    const windowHandler = vi.fn();
    target.addEventListener(HOST_DROP_EVENT, windowHandler);
    const added = vi.fn();
    stop = takeHostDrops(target, added);
    target.dispatchEvent(drop([]));
    expect(windowHandler).toHaveBeenCalledTimes(1);
    stop();
    target.dispatchEvent(drop([{ name: "a.png", url: "data:image/png;base64,iVBORw0K" }]));
    expect(windowHandler).toHaveBeenCalledTimes(2);
    expect(added).not.toHaveBeenCalled();
  });
});
