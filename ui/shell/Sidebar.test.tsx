import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { personaBySlug } from '../model/personas';
import { Sidebar } from './Sidebar';

afterEach(cleanup);

function renderSidebar(view: string, counts = { unbilledEntries: 0, draftInvoices: 0, unbilledExpenses: 0 }, slug = 'general') {
  const go = vi.fn();
  const onToggle = vi.fn();
  render(<Sidebar view={view} collapsed={false} onToggle={onToggle} go={go} persona={personaBySlug(slug)} badges={counts} />);
  return { go, onToggle };
}

describe('Sidebar', () => {
  it('groups the views with their key hints, marks the current one and goes where clicked', () => {
    const { go } = renderSidebar('entries');
    const groups = screen.getAllByRole('group').map((g) => g.getAttribute('aria-label'));
    expect(groups).toEqual(['Tracking', 'Money', 'Data']);
    const current = screen.getByRole('button', { current: 'page' });
    expect(current.getAttribute('aria-label')).toBe('Time Entries Ctrl+2');
    fireEvent.click(screen.getByRole('button', { name: 'Reports' }));
    fireEvent.click(screen.getByRole('button', { name: 'New Invoice Ctrl+I' }));
    expect(go.mock.calls).toEqual([['reports'], ['builder']]);
  });

  it('shows badges only for counts above zero', () => {
    renderSidebar('today', { unbilledEntries: 3, draftInvoices: 0, unbilledExpenses: 1 });
    expect(screen.getByLabelText('3 pending').textContent).toBe('3');
    expect(screen.getByLabelText('1 pending')).toBeTruthy();
    expect(screen.queryByLabelText('0 pending')).toBeNull();
  });

  it("names items in the persona's words", () => {
    renderSidebar('today', undefined, 'construction');
    expect(screen.getByRole('button', { name: 'Clients & Jobs Ctrl+3' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Materials' })).toBeTruthy();
  });

  it('collapses without taking the focus', () => {
    const { onToggle } = renderSidebar('today');
    const button = screen.getByRole('button', { name: 'Collapse sidebar' });
    expect(fireEvent.mouseDown(button)).toBe(false);
    fireEvent.click(button);
    expect(onToggle).toHaveBeenCalledOnce();
    expect(button.getAttribute('title')).toBe('Collapse (Ctrl+S)');
  });
});
