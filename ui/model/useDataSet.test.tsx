import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { mutateDataSet } from './store';
import { useDataSet } from './useDataSet';

function BusinessName() {
  const [db, mutate] = useDataSet();
  return (
    <button type="button" onClick={() => mutate((d) => void (d.settings.businessName += '!'))}>
      {db.settings.businessName || 'none'}
    </button>
  );
}

afterEach(() => {
  vi.useRealTimers();
});

describe('useDataSet', () => {
  it('re-renders after every change, its own and others', () => {
    vi.useFakeTimers();
    render(<BusinessName />);
    expect(screen.getByRole('button').textContent).toBe('none');
    act(() => {
      mutateDataSet((db) => {
        db.settings.businessName = 'Acme';
      });
    });
    expect(screen.getByRole('button').textContent).toBe('Acme');
    act(() => screen.getByRole('button').click());
    expect(screen.getByRole('button').textContent).toBe('Acme!');
  });
});
