// An X server of its own for the WebKit window: Xvfb picks a free display number itself
// (-displayfd), so that the suite never collides with another X server on the machine.
import { spawn } from "node:child_process";
import type { Readable } from "node:stream";

export interface Xvfb {
  /** The DISPLAY value, e.g. ":99". */
  display: string;
  stop(): void;
}

export async function startXvfb(): Promise<Xvfb> {
  // The display number is written to file descriptor 3, a pipe to us.
  const server = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1920x1800x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] },
  );
  let errors = "";
  server.stderr!.on("data", (chunk: Buffer) => (errors += chunk.toString()));
  const number = await new Promise<string>((resolve, reject) => {
    let text = "";
    (server.stdio[3] as Readable).on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) resolve(text.trim());
    });
    server.on("exit", (code) => reject(new Error(`Xvfb stopped (${code}): ${errors}`)));
    server.on("error", reject);
  });
  return { display: `:${number}`, stop: () => void server.kill() };
}
