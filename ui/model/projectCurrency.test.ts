import { describe, expect, it } from 'vitest';
import { clientUnbilledAmount, projectCurrencies, projectCurrency } from './projectCurrency';
import { client, dataSet, entry, project } from './testing/builders';

describe('projectCurrency', () => {
  const db = dataSet({
    clients: [client({ id: 'eu', currency: '€' }), client({ id: 'none', currency: '' }), client({ id: 'plain' })],
    projects: [
      project({ id: 'p-eu', clientId: 'eu' }),
      project({ id: 'p-none', clientId: 'none' }),
      project({ id: 'p-plain', clientId: 'plain' }),
      project({ id: 'p-orphan', clientId: 'gone' }),
    ],
  });
  it.each([
    ['p-eu', '€'],
    ['p-none', '₹'],
    ['p-plain', '₹'],
    ['p-orphan', '₹'],
    ['missing', '₹'],
  ])('%s → %s', (id, symbol) => {
    expect(projectCurrency(db, id)).toBe(symbol);
  });

  it('gives every project its currency at once, following changed clients and settings', () => {
    const frozen = { ...db, projects: Object.freeze([...db.projects]) } as typeof db;
    expect([...projectCurrencies(frozen)]).toEqual([
      ['p-eu', '€'],
      ['p-none', '₹'],
      ['p-plain', '₹'],
      ['p-orphan', '₹'],
    ]);
    const renamed = { ...frozen, clients: [client({ id: 'plain', currency: '$' }), ...frozen.clients] };
    expect(projectCurrencies(renamed).get('p-plain')).toBe('$');
    const pounds = { ...frozen, settings: { ...frozen.settings, currency: '£' } };
    expect(projectCurrencies(pounds).get('p-orphan')).toBe('£');
    expect(projectCurrencies(frozen).get('p-orphan')).toBe('₹');
  });
});

describe('clientUnbilledAmount', () => {
  it('sums billable uninvoiced entries of the client at the rate of their day, unrounded', () => {
    const march = new Date(2024, 2, 10, 9).getTime();
    const db = dataSet({
      settings: { ...dataSet().settings, roundMinutes: 1 },
      clients: [client({ id: 'c1' }), client({ id: 'c2' })],
      projects: [
        project({ id: 'p1', clientId: 'c1', rate: 120, rateHistory: [{ from: '2024-01-01', rate: 100 }, { from: '2024-04-01', rate: 120 }] }),
        project({ id: 'p2', clientId: 'c1', rate: 33.3 }),
        project({ id: 'p3', clientId: 'c2', rate: 1000 }),
      ],
      entries: [
        entry({ id: 'e1', projectId: 'p1', startedAt: march, minutes: 90 }),
        entry({ id: 'e2', projectId: 'p2', startedAt: march, minutes: 10 }),
        entry({ id: 'e3', projectId: 'p1', startedAt: march, minutes: 60, invoicedId: 'inv' }),
        entry({ id: 'e4', projectId: 'p1', startedAt: march, minutes: 60, billable: false }),
        entry({ id: 'e5', projectId: 'p3', startedAt: march, minutes: 60 }),
      ],
    });
    // 1.5 h at 100 (the March step) + 1/6 h at 33.3.
    expect(clientUnbilledAmount(db, 'c1')).toBeCloseTo(150 + 33.3 / 6, 10);
    expect(clientUnbilledAmount(db, 'c2')).toBe(1000);
    expect(clientUnbilledAmount(db, 'nobody')).toBe(0);
  });
});
