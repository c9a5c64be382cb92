// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, expect, test, vi } from "vitest";
import { ErrorScreen } from "../ui/ErrorScreen";
import { quietly } from "../test/quietly";
import { LanguageContext } from "../texts";
import type { LoadedWorkspaceProps } from "./LoadedWorkspace";
import { Workspace } from "./Workspace";

// jsdom decodes no images: the decoded image and its install are made up, everything after
// them (the reducer, the ROI list) is the workspace's own.
vi.mock("./intake/decodeImage", () => ({
  decodeImageFile: async () => ({ source: {}, width: 40, height: 30 }),
}));
vi.mock("./intake/installImage", () => ({
  prepareInstall: async (image: { width: number; height: number }) => ({
    type: "imageInstalled",
    image,
    grayImage: {
      width: image.width,
      height: image.height,
      data: new Uint8Array(image.width * image.height),
    },
    polarity: "dark-on-light",
  }),
  grayImageOf: () => Promise.reject(new Error("not used")),
}));
vi.mock("./engine/startEngine", () => ({ startEngine: () => new Promise(() => {}) }));

const drawing = vi.hoisted(() => ({ failing: false }));

// Stands in for the loaded face, whose canvas jsdom cannot draw: it shows the state it is given
// and fails while told to (React draws a failed part once more before it gives up on it).
vi.mock("./LoadedWorkspace", () => ({ LoadedWorkspace: StandInFace }));

function StandInFace({ workspace }: LoadedWorkspaceProps) {
  if (drawing.failing) throw new Error("drawing failed");
  const { state, dispatch } = workspace;
  const rois = state.rois.list.current;
  const addRoi = () =>
    dispatch({
      type: "roisSet",
      rois: [...rois, { id: rois.length + 1, cx: 10, cy: 10, radius: 4, type: "sample" }],
    });
  return (
    <div>
      <p>{`image ${state.image.current?.width}x${state.image.current?.height}, ROIs ${rois.map((roi) => roi.id).join(" ") || "none"}`}</p>
      <button onClick={addRoi}>add ROI</button>
      <button onClick={() => dispatch({ type: "roisUndone" })}>undo</button>
    </div>
  );
}

afterEach(cleanup);

test("a failed drawing shows the error screen inside the workspace; Retry draws the kept image and ROIs", async () => {
  // Wrapped like the frame wraps it: only the workspace's own boundary may catch.
  const { container } = render(
    <LanguageContext.Provider value="en">
      <ErrorScreen>
        <Workspace />
      </ErrorScreen>
    </LanguageContext.Provider>,
  );
  const input = container.querySelector<HTMLInputElement>('[data-testid="upload-input"]')!;
  fireEvent.change(input, {
    target: { files: [new File([new Uint8Array(8)], "dots.png", { type: "image/png" })] },
  });
  await screen.findByText("image 40x30, ROIs none");
  fireEvent.click(screen.getByText("add ROI"));
  fireEvent.click(screen.getByText("add ROI"));

  // The change that is being drawn when the drawing fails is kept too.
  drawing.failing = true;
  quietly(() => fireEvent.click(screen.getByText("add ROI")));
  const card = screen.getByRole("region", { name: "Tool Error" });
  expect(container.querySelector("section.workspace")?.contains(card)).toBe(true);
  expect(screen.queryByText(/^image/)).toBeNull();

  drawing.failing = false;
  fireEvent.click(screen.getByRole("button", { name: "Retry" }));
  expect(screen.queryByRole("region", { name: "Tool Error" })).toBeNull();
  expect(screen.getByText("image 40x30, ROIs 1 2 3")).toBeTruthy();
  // The undo history survived as well.
  fireEvent.click(screen.getByText("undo"));
  expect(screen.getByText("image 40x30, ROIs 1 2")).toBeTruthy();
});
