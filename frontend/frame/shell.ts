// Which shell the interface runs in: the desktop host's window, or a plain browser (the web
// build, `make web`). Fixed when the bundle is built, so each build carries only its own shell.
export const isWebBuild: boolean = import.meta.env.MODE === "web";
