import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createImageFlows, type ImagePipeline } from "../intake/imageFlows";
import type { PreparedImage } from "../model/image";
import type { InstallOptions, WorkspaceAction } from "./actions";
import { closeReleased, heldSources } from "./releasedImages";
import { createWorkspaceState, workspaceReducer, type WorkspaceState } from "./workspaceState";
import { deferred } from "../../test/deferred";

/** Stands in for the platform's ImageBitmap, which closeImageSource recognises by its class. */
class FakeBitmap {
  closed = false;
  constructor(readonly name: string) {}
  close() {
    this.closed = true;
  }
}

beforeEach(() => {
  vi.stubGlobal("ImageBitmap", FakeBitmap);
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const bitmapImage = (name: string): PreparedImage => ({
  source: new FakeBitmap(name) as unknown as CanvasImageSource,
  width: 100,
  height: 80,
});
const install = (image: PreparedImage, options: InstallOptions = {}): WorkspaceAction => ({
  type: "imageInstalled",
  image,
  grayImage: null,
  polarity: null,
  options: { skipHistory: true, ...options },
});
const isClosed = (image: PreparedImage) => (image.source as unknown as FakeBitmap).closed;

/**
 * The workspace as useWorkspace runs it: actions are reduced in batches, and after each batch is
 * committed the released bitmaps are closed and the state told so.
 */
function workspace() {
  let state: WorkspaceState = createWorkspaceState();
  const commit = () => {
    const { released } = state.image;
    if (released.length === 0) return;
    closeReleased(released);
    state = workspaceReducer(state, { type: "releasedImagesClosed", sources: released });
  };
  return {
    /** Reduces the actions as one batch, then commits. */
    batch(...actions: WorkspaceAction[]) {
      for (const action of actions) state = workspaceReducer(state, action);
      commit();
    },
    dispatch(action: WorkspaceAction) {
      state = workspaceReducer(state, action);
    },
    commit,
    get state() {
      return state;
    },
  };
}

describe("the state closes the bitmaps it lets go", () => {
  const a = bitmapImage("a");
  const b = bitmapImage("b");
  const c = bitmapImage("c");
  const turned1 = bitmapImage("turned 1");
  const turned2 = bitmapImage("turned 2");
  const cropped = bitmapImage("cropped");
  const aAgain: PreparedImage = { ...a, width: a.width };

  it.each<{
    what: string;
    batches: WorkspaceAction[][];
    images: PreparedImage[];
    closed: PreparedImage[];
  }>([
    {
      what: "a replaced image",
      batches: [[install(a)], [install(b)]],
      images: [a, b],
      closed: [a],
    },
    {
      what: "the image before it, also when two installs come in one batch (the last one wins)",
      batches: [[install(a)], [install(b), install(c)]],
      images: [a, b, c],
      closed: [a, b],
    },
    {
      what: "each turned image; the original of the rotations only once another image replaces it",
      batches: [
        [install(a)],
        [install(turned1, { preserveOriginal: true })],
        [install(turned2, { preserveOriginal: true })],
        // Back to 0°: the original itself is installed again.
        [install(a, { preserveOriginal: true })],
      ],
      images: [a, turned1, turned2],
      closed: [turned1, turned2],
    },
    {
      what: "the original of the rotations once a new image starts them again",
      batches: [[install(a)], [install(turned1, { preserveOriginal: true })], [install(b)]],
      images: [a, turned1, b],
      closed: [a, turned1],
    },
    {
      what: "the cropped image after the crop reset, never the image before the crop",
      batches: [
        [install(a)],
        [{ type: "cropAttempted" }, install(cropped), { type: "cropFinished" }],
        [install(a), { type: "preCropForgotten" }],
      ],
      images: [a, cropped],
      closed: [cropped],
    },
    {
      what: "nothing when an image released in a batch is installed again in it",
      batches: [[install(a)], [install(b), install(a)]],
      images: [a, b],
      closed: [b],
    },
    {
      what: "nothing when another image object shows the same bitmap",
      batches: [[install(a)], [install(aAgain)]],
      images: [a],
      closed: [],
    },
  ])("$what", ({ batches, images, closed }) => {
    for (const image of images) (image.source as unknown as FakeBitmap).closed = false;
    const ws = workspace();
    for (const batch of batches) {
      ws.batch(...batch);
      // What the state holds is never closed.
      for (const source of heldSources(ws.state.image))
        expect((source as unknown as FakeBitmap).closed).toBe(false);
    }
    expect(images.filter(isClosed)).toEqual(closed);
    expect(ws.state.image.released).toEqual([]);
  });

  it("closes nothing before the change is committed", () => {
    const [a, b] = [bitmapImage("a"), bitmapImage("b")];
    const ws = workspace();
    ws.batch(install(a));
    ws.dispatch(install(b));
    expect(ws.state.image.released.map((released) => released.deref())).toEqual([a.source]);
    expect(isClosed(a)).toBe(false);
    ws.commit();
    expect(isClosed(a)).toBe(true);
  });
});

describe("a flow closes the images it made and did not install", () => {
  /** Installs as the real install does for images within the bound: the image itself. */
  function pipeline(overrides: Partial<ImagePipeline> = {}): ImagePipeline {
    return {
      decodeFile: async (file) => bitmapImage((file as File).name),
      rotate: async (_image, angle) => bitmapImage(`turned ${angle}`),
      crop: async () => bitmapImage("cropped"),
      prepareInstall: async (image, request) => ({
        ...(install(image, request) as Extract<WorkspaceAction, { type: "imageInstalled" }>),
      }),
      grayImageOf: async (image) => ({
        grayImage: { width: image.width, height: image.height, data: new Uint8Array(0) },
        polarity: "dark-on-light",
      }),
      ...overrides,
    };
  }
  function flowsOn(steps: ImagePipeline) {
    const ws = workspace();
    // Every dispatch commits at once, as an install's own render does.
    const flows = createImageFlows(
      () => ws.state,
      (action) => ws.batch(action),
      steps,
    );
    return { ws, flows };
  }
  const file = (name: string) => new File([name], name, { type: "image/png" });

  it("a turn overtaken by another image", async () => {
    const turn = deferred<PreparedImage>();
    const { ws, flows } = flowsOn(pipeline({ rotate: () => turn.promise }));
    await flows.openFile(file("first.png"));
    const first = ws.state.image.current!;
    const turning = flows.applyRotation(90);
    await flows.openFile(file("second.png"));
    const turned = bitmapImage("turned 90");
    turn.resolve(turned);
    await turning;
    expect(ws.state.image.current?.source).not.toBe(turned.source);
    expect([isClosed(turned), isClosed(first), isClosed(ws.state.image.current!)]).toEqual([
      true,
      true,
      false,
    ]);
  });

  it.each([
    ["an opened file whose install fails", "openFile"],
    ["a turn whose install fails", "applyRotation"],
    ["a crop whose install fails", "confirmCrop"],
  ] as const)("%s", async (_what, flow) => {
    let failing = false;
    const made: PreparedImage[] = [];
    const steps = pipeline();
    const { ws, flows } = flowsOn({
      ...steps,
      decodeFile: async (chosen) => {
        const image = await steps.decodeFile(chosen);
        if (failing) made.push(image);
        return image;
      },
      rotate: async (image, angle) => {
        const turned = await steps.rotate(image, angle);
        made.push(turned);
        return turned;
      },
      crop: async (image, rect) => {
        const cropped = await steps.crop(image, rect);
        made.push(cropped);
        return cropped;
      },
      prepareInstall: (image, request) =>
        failing ? Promise.reject(new Error("no memory")) : steps.prepareInstall(image, request),
    });
    await flows.openFile(file("shown.png"));
    const shown = ws.state.image.current!;
    ws.batch({ type: "cropRectChanged", rect: { x: 10, y: 10, w: 50, h: 40 } });
    failing = true;
    if (flow === "openFile") await flows.openFile(file("other.png"));
    else if (flow === "applyRotation") await flows.applyRotation(90);
    else await flows.confirmCrop();
    expect(made).toHaveLength(1);
    expect(isClosed(made[0]!)).toBe(true);
    expect(ws.state.image.current).toBe(shown);
    expect(isClosed(shown)).toBe(false);
  });

  it("the install that finished first, once the one that finished last replaces it", async () => {
    const slow = deferred<void>();
    const steps = pipeline();
    const { ws, flows } = flowsOn({
      ...steps,
      decodeFile: async (chosen) => {
        if ((chosen as File).name === "slow.png") await slow.promise;
        return steps.decodeFile(chosen);
      },
    });
    const opening = flows.openFile(file("slow.png"));
    await flows.openFile(file("fast.png"));
    const fast = ws.state.image.current!;
    slow.resolve();
    await opening;
    expect((ws.state.image.current!.source as unknown as FakeBitmap).name).toBe("slow.png");
    expect([isClosed(fast), isClosed(ws.state.image.current!)]).toEqual([true, false]);
  });
});
