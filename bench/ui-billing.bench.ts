// @vitest-environment jsdom
// Drawing the estimates list and the recurring section with the benchmark data set (300
// estimates, 60 templates below 300 invoices), each from nothing, as a view switch draws them.
// A frame's budget is 16 ms of script; jsdom builds elements several times slower than a
// browser, so the bound itself is held by the Playwright suite and this prints the trend.
import { createElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { bench, describe } from 'vitest';
import { EstimatesView } from '../ui/billing/EstimatesView';
import { RecurringSection } from '../ui/billing/RecurringSection';
import { personaBySlug } from '../ui/model/personas';
import { largeDataSet } from '../ui/model/testing/largeDataSet';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
const db = largeDataSet();
const persona = personaBySlug('general');
const noop = () => undefined;
const mutate = () => true as const;
const host = document.createElement('div');
document.body.appendChild(host);

function drawFresh(element: ReturnType<typeof createElement>): void {
  const root = createRoot(host);
  flushSync(() => root.render(element));
  if (host.querySelectorAll('tbody tr').length === 0) throw new Error('nothing drawn');
  root.unmount();
}

describe('billing views, drawn from nothing with the benchmark data set', () => {
  bench('the estimates list (300 estimates)', () => {
    drawFresh(createElement(EstimatesView, { db, mutate, go: noop, del: noop, persona }));
  });
  bench('the recurring section (60 templates)', () => {
    drawFresh(createElement(RecurringSection, { db, mutate, del: noop }));
  });
});
