import { afterEach, describe, expect, it, vi } from "vitest";
import {
  HOST_DROP_EVENT,
  HOST_DROP_READY_EVENT,
  hostDroppedFiles,
  watchWindowFileDrops,
} from "./windowFileDrop";

function dragEvent(type: string, types: string[], files: File[] = []) {
  return Object.assign(new Event(type, { cancelable: true }), {
    dataTransfer: { types, files },
  });
}

function watched() {
  const target = new EventTarget() as unknown as Window;
  const onFile = vi.fn();
  const stop = watchWindowFileDrops(target, onFile);
  return { target, onFile, stop };
}

afterEach(() => vi.unstubAllGlobals());

describe("files dropped on the window", () => {
  it("announces that drops are watched once a drop answering it would be taken", async () => {
    vi.stubGlobal("fetch", async () => new Response(new Blob(["{}"])));
    const target = new EventTarget() as unknown as Window;
    // The desktop host answers the announcement with the file named on its command line.
    target.addEventListener(HOST_DROP_READY_EVENT, () =>
      target.dispatchEvent(
        new CustomEvent(HOST_DROP_EVENT, {
          detail: { files: [{ name: "run 3.quorvel", url: "quorvel://app/.dropped/t/0" }] },
        }),
      ),
    );
    const onFile = vi.fn();
    watchWindowFileDrops(target, onFile);
    await vi.waitFor(() => expect(onFile).toHaveBeenCalledTimes(1));
    expect((onFile.mock.calls[0]![0] as File).name).toBe("run 3.quorvel");
  });

  it("takes every drag of files over the window, so the web view never opens the file itself", () => {
    const { target } = watched();
    for (const types of [["Files"], ["text/uri-list"]]) {
      const over = dragEvent("dragover", types);
      target.dispatchEvent(over);
      expect(over.defaultPrevented).toBe(true);
    }
    const text = dragEvent("dragover", ["text/plain"]);
    target.dispatchEvent(text);
    expect(text.defaultPrevented).toBe(false);
  });

  it("hands on the first file of a drop, unless a control took the drop", () => {
    const { target, onFile } = watched();
    const first = new File(["a"], "a.png");
    const drop = dragEvent("drop", ["Files"], [first, new File(["b"], "b.png")]);
    target.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(true);
    expect(onFile.mock.calls).toEqual([[first]]);

    const taken = dragEvent("drop", ["Files"], [first]);
    taken.preventDefault();
    target.dispatchEvent(taken);
    target.dispatchEvent(dragEvent("drop", ["Files"], []));
    expect(onFile).toHaveBeenCalledTimes(1);
  });

  it("fetches the first file the host names, with its name and contents", async () => {
    const fetched = vi.fn(
      async (_url: string) => new Response(new Blob(["PNGBYTES"], { type: "image/png" })),
    );
    vi.stubGlobal("fetch", fetched);
    const { target, onFile } = watched();
    const files = [
      { name: "blot 2.png", url: "quorvel://app/.dropped/t/0", size: 8 },
      { name: "other.png", url: "quorvel://app/.dropped/t/1", size: 1 },
    ];
    target.dispatchEvent(new CustomEvent(HOST_DROP_EVENT, { detail: { files } }));
    await vi.waitFor(() => expect(onFile).toHaveBeenCalledTimes(1));
    expect(fetched.mock.calls.map(([url]) => url)).toEqual([files[0]!.url]);
    const file = onFile.mock.calls[0]![0] as File;
    expect([file.name, file.type, await file.text()]).toEqual([
      "blot 2.png",
      "image/png",
      "PNGBYTES",
    ]);
  });

  it("stops watching when asked", () => {
    const { target, onFile, stop } = watched();
    stop();
    const drop = dragEvent("drop", ["Files"], [new File(["a"], "a.png")]);
    target.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(false);
    expect(onFile).not.toHaveBeenCalled();
  });

  it.each([
    [null, []],
    ["files", []],
    [{ files: "x" }, []],
    [
      { files: [{ name: "a.png", url: "u" }, { name: 3, url: "v" }, null, { url: "w" }] },
      [{ name: "a.png", url: "u" }],
    ],
  ])("the host's detail %j names %j", (detail, expected) => {
    expect(hostDroppedFiles(detail)).toEqual(expected);
  });
});
