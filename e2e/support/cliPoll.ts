// Answers the page's poll of the capture server from the test: each queued command is handed
// out once, as the server does, then {"pending": null}.
import type { Page } from 'playwright-core';

export const cliPollUrl = 'http://127.0.0.1:45123/cli/poll';

export async function fakeCliPoll(page: Page): Promise<{ queue(command: object): void; polls(): number }> {
  const pending: object[] = [];
  let polls = 0;
  await page.route(cliPollUrl, async (route) => {
    polls += 1;
    await route.fulfill({
      status: 200,
      contentType: 'application/json',
      headers: { 'access-control-allow-origin': '*' },
      body: JSON.stringify({ pending: pending.shift() ?? null }),
    });
  });
  return { queue: (command) => pending.push(command), polls: () => polls };
}
