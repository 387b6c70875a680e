import type { ChildProcess } from 'node:child_process';

/**
 * Ends `child` with SIGTERM and waits for its exit; one that has already ended is left as it
 * is. A child ended by a signal has no exit code, only a signal, so both are looked at: a
 * second stop would otherwise wait for an exit that has already happened.
 */
export async function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await exited;
}
