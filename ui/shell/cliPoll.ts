/** The capture server's poll route; the command-line companion queues its commands there. */
export const cliPollUrl = 'http://127.0.0.1:45123/cli/poll';
export const cliPollMs = 2_000;

/**
 * One poll round: the pending command, or null on a network failure, a reply that is not 2xx,
 * a body that is not JSON or no command pending.
 */
export async function pollPendingCommand(fetcher: typeof fetch = fetch): Promise<unknown> {
  try {
    const reply = await fetcher(cliPollUrl);
    if (!reply.ok) return null;
    const body: unknown = await reply.json();
    if (typeof body !== 'object' || body === null) return null;
    return (body as { pending?: unknown }).pending ?? null;
  } catch {
    return null;
  }
}
